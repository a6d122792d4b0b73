#pragma once

#include <QJSEngine>

// Hands a process-wide object to a QML engine as its singleton. Every engine shares it and none may
// delete it.
template<class T> T *sharedWithQml(T &object)
{
    QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
    return &object;
}
