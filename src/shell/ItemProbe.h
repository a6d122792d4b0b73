#pragma once

#include <QLocalServer>

#include <memory>

class QLocalSocket;

// Where the named items of the shown windows are, for the end-to-end tests: they drive the real panel with
// the pointer and the keys, and act on a control only once it is in view and at rest. Only when
// PENNYLOFT_ITEM_PROBE names a socket path; a path that holds anything but a socket an earlier run left
// is left alone. Each connection is answered with one line an item that has an
// object name or a name, then "end", and closed:
//   item <TAB> window title <TAB> object name <TAB> name <TAB> x <TAB> y <TAB> width <TAB> height <TAB> whole
//   <TAB> moving <TAB> focus
// on the screen's coordinates; the name is the item's accessible name, else its text or placeholder; "whole"
// is 1 when no clipping ancestor (a scrolled page's viewport, the window) hides any of it, "moving" when a
// page it is on is being dragged or flicked, "focus" when it has the keyboard.
class ItemProbe
{
public:
    // Listening where the environment says, or none when it says nothing.
    static std::unique_ptr<ItemProbe> fromEnvironment();

private:
    explicit ItemProbe(const QString &path);
    static void answer(QLocalSocket &socket);

    QLocalServer m_server;
};
