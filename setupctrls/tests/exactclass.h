#pragma once

#include <QObject>

// True when o is of class T itself, not of a class derived from it. Comparing meta-objects, not
// class-name strings, lets the compiler catch a renamed class; that each class still carries
// the name the stored layouts use is checked once, by name, in tst_controlsignals.
template <class T> bool isExactly(const QObject *o)
{
    return o && o->metaObject() == &T::staticMetaObject;
}
