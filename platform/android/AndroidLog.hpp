#pragma once

/// Writes one line to the platform log: Android's log (tag "brackenwade") on a device,
/// standard error elsewhere. printf-style; no newline needed.
void androidLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
