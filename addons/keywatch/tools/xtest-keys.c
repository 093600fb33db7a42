/* xtest-keys: injects key events into the X server named by DISPLAY through
 * the XTest extension, by X key code.
 *
 * Reads one command a line from standard input and answers each with one
 * line, "ok <t>" where <t> is the monotonic clock in nanoseconds taken just
 * before the event was sent (0 for commands that send none), or
 * "error <text>". Each event is sent with a round trip, so it has reached
 * the server (and its recording clients) when the answer comes:
 *   down <keycode>   key goes down
 *   up <keycode>     key goes up
 *   sync             waits until the server has processed everything sent
 * Exits at end of input. Exit status 2 when the display cannot be opened or
 * lacks XTest.
 */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

static unsigned long long monotonic_ns(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (unsigned long long)now.tv_sec * 1000000000ULL + (unsigned long long)now.tv_nsec;
}

int main(void) {
  Display *display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "xtest-keys: cannot open display\n");
    return 2;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    fprintf(stderr, "xtest-keys: the display has no XTest extension\n");
    XCloseDisplay(display);
    return 2;
  }

  char line[128];
  while (fgets(line, sizeof line, stdin) != NULL) {
    char command[16];
    unsigned int keycode = 0;
    int fields = sscanf(line, "%15s %u", command, &keycode);
    if (fields >= 1 && strcmp(command, "sync") == 0) {
      XSync(display, False);
      printf("ok 0\n");
    } else if (fields == 2 && (strcmp(command, "down") == 0 || strcmp(command, "up") == 0)) {
      if (keycode < 8 || keycode > 255) {
        printf("error key code out of range: %u\n", keycode);
      } else {
        unsigned long long sent = monotonic_ns();
        XTestFakeKeyEvent(display, keycode, strcmp(command, "down") == 0, CurrentTime);
        /* A round trip rather than a flush: the server passes recorded
         * input on to XRecord clients only when it flushes its output to
         * some client, and a faked event alone sends nothing back. */
        XSync(display, False);
        printf("ok %llu\n", sent);
      }
    } else {
      printf("error unknown command: %s", line);
      if (strchr(line, '\n') == NULL) printf("\n");
    }
    fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
