// Forced into a compile of the OS random source as if for Android at API 21
// (tests/android/CMakeLists.txt): what Bionic below API 28 does not declare is poisoned, so
// any use of it fails that build.
#pragma GCC poison getrandom
