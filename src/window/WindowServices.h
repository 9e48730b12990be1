#pragma once

#include "system/ProcessHook.h"

#include <QString>

#include <functional>

class QWidget;
class SearchOptions;

// What a transcript window takes from the running application without knowing the application
// object: the shared find options, the Snippets window and how a locked file is recognised.
// Start-up installs the application's own; tests install theirs (process-wide hooks, reset after
// every test).
class WindowServices
{
public:
    // The application's Snippets window; created when asked to, else null while it does not exist.
    using SnippetsWindowSource = std::function<QWidget*(bool create)>;
    // Whether the file at the path may not be written in place.
    using LockedCheck = std::function<bool(const QString& path)>;

    // The search options that every transcript window shares (the installed ones, else one set
    // kept for the run).
    static SearchOptions& searchOptions();
    static QWidget* snippetsWindow(bool create);
    static bool fileLocked(const QString& path) { return !fileLockReason(path).isEmpty(); }
    // Why the file may not be written in place, in the system's words ("Read-only file system",
    // "Permission denied", ...); empty when it may, or when it does not exist.
    static QString fileLockReason(const QString& path);

    static inline ProcessHook<SnippetsWindowSource> snippetsWindowSource;
    static inline ProcessHook<LockedCheck> lockedCheck;
    // The application's floating windows (the palettes): whether they are shown, and showing or
    // hiding them. Without the application both do nothing.
    struct FloatingLayer
    {
        std::function<bool()> visible;
        std::function<void(bool visible)> setVisible;
    };
    static inline ProcessHook<FloatingLayer> floatingLayer;

    // Hides the floating windows for as long as it lives and puts back the state it found when
    // it goes, also when the work in between ends with an exception.
    class FloatingLayerHidden
    {
    public:
        FloatingLayerHidden();
        ~FloatingLayerHidden();
        FloatingLayerHidden(const FloatingLayerHidden&) = delete;
        FloatingLayerHidden& operator=(const FloatingLayerHidden&) = delete;

    private:
        FloatingLayer mLayer;
        bool mWasVisible = false;
    };
};
