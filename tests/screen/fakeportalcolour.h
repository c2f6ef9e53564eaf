/*
 * Carries a colour over D-Bus as one value, through two operators that must keep the same field
 * order.
 */
#pragma once

#include <QDBusArgument>
#include <QMetaType>

// The colour a fake portal answers PickColor with: (ddd), each channel 0..1.
struct FakePortalColour
{
    double red = 0;
    double green = 0;
    double blue = 0;
};
// Lets QVariant hold the type; D-Bus also needs qDBusRegisterMetaType at run time.
Q_DECLARE_METATYPE(FakePortalColour)

inline QDBusArgument &operator<<(QDBusArgument &argument, const FakePortalColour &colour)
{
    // Without the structure, three separate doubles would be written.
    argument.beginStructure();
    argument << colour.red << colour.green << colour.blue;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, FakePortalColour &colour)
{
    argument.beginStructure();
    argument >> colour.red >> colour.green >> colour.blue;
    argument.endStructure();
    return argument;
}
