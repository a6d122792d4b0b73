#pragma once

// The direction in which the selected day last moved; the calendar slides the day in from that side.
enum class TravelDirection { forward, backward };
