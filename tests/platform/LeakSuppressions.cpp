// The sanitizer build's leak checker reads these at start-up. The window test of sharing starts
// SDL video, and libdbus keeps the read buffer of the session-bus connection it opens until exit.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
