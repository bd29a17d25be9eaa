// The sanitizer build's leak checker reads these at start-up (every test program links this file). libdbus
// keeps a read buffer of the session-bus connection SDL's video start opens, which no SDL call gives back
// before exit.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
