#pragma once
#include <QSize>

// For a test that needs a real window system (layout under a real X server, first show, focus): on
// the offscreen platform it runs this one test again in a child process under a fresh Xvfb server of
// the given screen size, without a window manager, records the child's result as its own and gives
// true, so the caller returns. Under X it gives false and the test body runs.
//
//     TEST(CustomerScreenXvfb, SizeStaysPut) { if (RerunUnderXvfb({1024, 768})) return; ... }
bool RerunUnderXvfb(QSize screen = {1024, 768});
