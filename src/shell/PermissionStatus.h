#pragma once

// What the system says about one permission.
enum class PermissionStatus { granted, denied, notDetermined, unknown };
