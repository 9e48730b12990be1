#pragma once

// libmpv and the FFmpeg libraries are loaded when the program first uses them, not with the
// program: together they bring in some two hundred further libraries, whose loading would
// otherwise come before the first window. The entry points the program calls are defined in
// MediaLibraries.cpp; each finds its library's own function on its first call.
class MediaLibraries
{
public:
    enum class Library { Mpv, AvFormat, AvCodec, AvUtil };

    // The library's function of that name, loading the library first when it is not yet loaded;
    // nullptr when the library cannot be loaded or has no such function (the reason goes to the
    // log once per library).
    static void* symbol(Library library, const char* name);

    // Whether the library has been loaded by now (for the tests of the loading itself).
    static bool isLoaded(Library library);
};
