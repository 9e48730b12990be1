/* pixelwatch: times what a user sees on an X display after an event of their own.

     pixelwatch map NAME TIMEOUT_MS PROGRAM [ARGUMENT...]
         Starts PROGRAM and prints "map MS WINDOW NAME" for each top-level window mapped, MS counted
         from just before the start, until a window whose name begins with NAME is mapped. Then
         prints "pid PID" and leaves the program running (its output thrown away).

     pixelwatch keys X Y W H COUNT KEY UNDO_KEY
         COUNT times: waits for the screen area (X, Y, W, H) to settle, presses KEY through the XTest
         extension and prints "ms MS", the time until the area shows at least MIN_COLUMNS changed
         pixel columns (a blinking caret changes one or two). Then releases KEY and presses UNDO_KEY
         to take it back, and waits for the area to settle again; before every tenth key it waits
         1.2 s more. "timeout" for a key that changed nothing within two seconds.

     pixelwatch toggle X Y W H COUNT KEY
         COUNT times: presses KEY and prints "ms MS", the time until any pixel of the area changes
         (a play button's picture, say); then waits a while for the state to show in full.

   The area is grabbed from the root window through shared memory every POLL_US microseconds. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

/* From the XTest extension's client library (libXtst), whose header package is not installed. */
extern int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool is_press, unsigned long delay);

enum { POLL_US = 200, MIN_COLUMNS = 4, SETTLE_MS = 80, KEY_TIMEOUT_MS = 2000 };

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void pause_us(long us)
{
    struct timespec t = {us / 1000000, (us % 1000000) * 1000};
    nanosleep(&t, NULL);
}

typedef struct
{
    Display* display;
    XImage* image;
    XShmSegmentInfo shm;
    int x, y, w, h;
    unsigned char* previous;
    size_t bytes;
} Area;

static int area_open(Area* a, Display* display, int x, int y, int w, int h)
{
    memset(a, 0, sizeof *a);
    a->display = display;
    a->x = x;
    a->y = y;
    a->w = w;
    a->h = h;
    int screen = DefaultScreen(display);
    a->image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                               ZPixmap, NULL, &a->shm, w, h);
    if (a->image == NULL)
        return 0;
    a->bytes = (size_t)a->image->bytes_per_line * h;
    a->shm.shmid = shmget(IPC_PRIVATE, a->bytes, IPC_CREAT | 0600);
    if (a->shm.shmid < 0)
        return 0;
    a->shm.shmaddr = a->image->data = shmat(a->shm.shmid, NULL, 0);
    a->shm.readOnly = False;
    if (!XShmAttach(display, &a->shm))
        return 0;
    XSync(display, False);
    /* Gone once both sides detach, also if this tool ends early. */
    shmctl(a->shm.shmid, IPC_RMID, NULL);
    a->previous = malloc(a->bytes);
    return a->previous != NULL;
}

static void area_grab(Area* a)
{
    XShmGetImage(a->display, DefaultRootWindow(a->display), a->image, a->x, a->y, AllPlanes);
}

static void area_keep(Area* a)
{
    memcpy(a->previous, a->image->data, a->bytes);
}

/* How many pixel columns of the area differ from the kept picture. */
static int area_changed_columns(const Area* a)
{
    int columns = 0;
    const int pixel = a->image->bits_per_pixel / 8;
    for (int column = 0; column < a->w; ++column) {
        for (int row = 0; row < a->h; ++row) {
            const size_t at = (size_t)row * a->image->bytes_per_line + (size_t)column * pixel;
            if (memcmp(a->image->data + at, a->previous + at, pixel) != 0) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

/* Waits until the area has not changed for SETTLE_MS (or up to limit_ms), keeping its picture. */
static void area_settle(Area* a, double limit_ms)
{
    const double end = now_ms() + limit_ms;
    area_grab(a);
    area_keep(a);
    double still_since = now_ms();
    while (now_ms() < end && now_ms() - still_since < SETTLE_MS) {
        pause_us(2000);
        area_grab(a);
        if (area_changed_columns(a) != 0) {
            area_keep(a);
            still_since = now_ms();
        }
    }
}

static KeyCode keycode_of(Display* display, const char* name)
{
    const KeySym symbol = XStringToKeysym(name);
    if (symbol == NoSymbol) {
        fprintf(stderr, "pixelwatch: no key named %s\n", name);
        exit(2);
    }
    return XKeysymToKeycode(display, symbol);
}

static void key(Display* display, KeyCode code, Bool press)
{
    XTestFakeKeyEvent(display, code, press, CurrentTime);
    XFlush(display);
}

/* Time from pressing key until at least min_columns columns of the area changed; negative when
   nothing showed within the time-out. */
static double time_key(Area* a, KeyCode code, int min_columns)
{
    const double start = now_ms();
    key(a->display, code, True);
    for (;;) {
        area_grab(a);
        const double at = now_ms();
        if (area_changed_columns(a) >= min_columns)
            return at - start;
        if (at - start > KEY_TIMEOUT_MS)
            return -1;
        pause_us(POLL_US);
    }
}

static void print_time(double ms)
{
    if (ms < 0)
        printf("timeout\n");
    else
        printf("ms %.3f\n", ms);
    fflush(stdout);
}

/* The area that the first four arguments give (x, y, width, height); says so when there is none. */
static int area_open_from(Area* a, Display* display, char** arguments)
{
    if (!area_open(a, display, atoi(arguments[0]), atoi(arguments[1]), atoi(arguments[2]),
                   atoi(arguments[3]))) {
        fprintf(stderr, "pixelwatch: no shared memory picture of the screen\n");
        return 0;
    }
    return 1;
}

static int watch_keys(Display* display, char** arguments)
{
    Area a;
    if (!area_open_from(&a, display, arguments))
        return 1;
    const int count = atoi(arguments[4]);
    const KeyCode typed = keycode_of(display, arguments[5]);
    const KeyCode undo = keycode_of(display, arguments[6]);
    for (int n = 0; n < count; ++n) {
        /* A typist stops now and then; the program's work after an edit runs in such a pause. */
        if (n % 10 == 9)
            pause_us(1200000);
        area_settle(&a, 3000);
        print_time(time_key(&a, typed, MIN_COLUMNS));
        pause_us(20000);
        key(display, typed, False);
        area_settle(&a, 3000);
        time_key(&a, undo, MIN_COLUMNS);
        pause_us(20000);
        key(display, undo, False);
    }
    return 0;
}

static int watch_toggle(Display* display, char** arguments)
{
    Area a;
    if (!area_open_from(&a, display, arguments))
        return 1;
    const int count = atoi(arguments[4]);
    const KeyCode code = keycode_of(display, arguments[5]);
    for (int n = 0; n < count; ++n) {
        area_settle(&a, 1000);
        print_time(time_key(&a, code, 1));
        pause_us(30000);
        key(display, code, False);
        /* Lets playback run or stay paused a while before the next press. */
        pause_us(400000 + 100000 * (n % 4));
    }
    return 0;
}

static int watch_map(Display* display, char** arguments)
{
    const char* wanted = arguments[0];
    const double timeout = atof(arguments[1]);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        /* The program outlives this tool, so it must not hold on to the tool's output. */
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(arguments[2], arguments + 2);
        perror("pixelwatch: exec");
        _exit(127);
    }
    /* Names can come after the map: each mapped window's name is read when it is mapped and again
       as its name changes. */
    for (;;) {
        while (XPending(display) == 0) {
            if (now_ms() - start > timeout) {
                printf("pid %d\n", (int)child);
                printf("timeout\n");
                return 1;
            }
            pause_us(POLL_US);
        }
        XEvent event;
        XNextEvent(display, &event);
        Window window = None;
        const double at = now_ms() - start;
        if (event.type == MapNotify && event.xmap.event == root) {
            window = event.xmap.window;
            XSelectInput(display, window, PropertyChangeMask);
        } else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NAME &&
                   event.xproperty.state == PropertyNewValue) {
            window = event.xproperty.window;
        } else {
            continue;
        }
        char* name = NULL;
        XFetchName(display, window, &name);
        printf("%s %.3f 0x%lx %s\n", event.type == MapNotify ? "map" : "name", at, window, name ? name : "");
        fflush(stdout);
        const int found = name != NULL && strncmp(name, wanted, strlen(wanted)) == 0;
        if (name)
            XFree(name);
        if (found) {
            printf("pid %d\n", (int)child);
            return 0;
        }
    }
}

int main(int argc, char** argv)
{
    if (argc < 2)
        goto usage;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "pixelwatch: cannot open the display\n");
        return 1;
    }
    if (strcmp(argv[1], "map") == 0 && argc >= 5)
        return watch_map(display, argv + 2);
    if (strcmp(argv[1], "keys") == 0 && argc == 9)
        return watch_keys(display, argv + 2);
    if (strcmp(argv[1], "toggle") == 0 && argc == 8)
        return watch_toggle(display, argv + 2);
usage:
    fprintf(stderr, "usage: pixelwatch map NAME TIMEOUT_MS PROGRAM [ARGUMENT...]\n"
                    "       pixelwatch keys X Y W H COUNT KEY UNDO_KEY\n"
                    "       pixelwatch toggle X Y W H COUNT KEY\n");
    return 2;
}
