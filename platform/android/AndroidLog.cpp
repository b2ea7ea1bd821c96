/*
 * Formats a printf-style message and writes it to Android's log on a device, or to standard error
 * elsewhere, cut there after 1023 characters.
 */
#include "platform/android/AndroidLog.hpp"

#include <cstdarg>
#include <cstdio>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

void androidLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
#if defined(__ANDROID__)
    __android_log_vprint(ANDROID_LOG_INFO, "brackenwade", format, args);
#else
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    std::fprintf(stderr, "brackenwade: %s\n", line);
#endif
    va_end(args);
}
