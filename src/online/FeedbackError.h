#pragma once

// Why feedback could not be sent; the form words each case.
enum class FeedbackError {
    // No site host, or no usable feedback address.
    notConfigured,
    // The site answered with a status outside 200 to 299, or the reply was not HTTP.
    rejected,
    // The request could not be built, or no answer came (no connection, time-out, TLS).
    unreachable,
};
