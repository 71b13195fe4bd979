// Linked into every fuzz target. The font engine asks fontconfig whenever a
// target measures or draws text, and fontconfig keeps caches of its own that
// the leak checker reports at exit although nothing of ours holds them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
