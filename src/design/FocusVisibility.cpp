#include "FocusVisibility.h"

#include "QmlSingleton.h"

#include <QCoreApplication>
#include <QKeyEvent>

FocusVisibility::FocusVisibility()
{
    // Every window's input passes the application first.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

FocusVisibility &FocusVisibility::instance()
{
    static FocusVisibility visibility;
    return visibility;
}

FocusVisibility *FocusVisibility::create(QQmlEngine *, QJSEngine *)
{
    return sharedWithQml(instance());
}

namespace {

// Listening from the application's start: made only when a ring first asks, it would miss the key that
// moved the focus to that ring (the first Tab, or Escape after the hot key opened the panel).
void listenFromTheStart()
{
    FocusVisibility::instance();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(listenFromTheStart)

bool FocusVisibility::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            break;
        default:
            setKeyboard(true);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboard(false);
        break;
    default:
        break;
    }
    return false;
}

void FocusVisibility::setKeyboard(bool keyboard)
{
    if (m_keyboard == keyboard)
        return;
    m_keyboard = keyboard;
    emit keyboardChanged();
}
