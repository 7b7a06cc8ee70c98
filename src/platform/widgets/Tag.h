#pragma once

#include <QObject>
#include <QVariant>

// The small general-purpose integer every component of the program carries.
// Qt objects have none, so it lives in the property "Tag": a dynamic
// property set here, or a declared Q_PROPERTY(int Tag ...) of a control
// that offers its own accessors. An object without it has Tag 0.
inline constexpr char kTagProperty[] = "Tag";

inline int tagOf(const QObject *object)
{
    return object ? object->property(kTagProperty).toInt() : 0;
}

inline void setTag(QObject *object, int tag)
{
    if (object)
        object->setProperty(kTagProperty, tag);
}
