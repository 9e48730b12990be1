#pragma once

class AppPreferences;

// The application's preferences in force for code that is handed none: the documents (the
// fallback of every document setting) and the web links. Start-up installs the application's
// preferences (a process-wide hook, reset after every test); until then, and after a reset, one
// default set kept in memory stands in, made fresh with every reset so no test sees another's
// changes. Main thread only.
class InstalledPreferences
{
public:
    // The installed preferences, else the default set.
    static AppPreferences& get();
    // Not owned: the caller keeps the preferences alive until it installs others or none (null).
    static void install(AppPreferences* preferences);
};
