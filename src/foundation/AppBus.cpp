#include "AppBus.h"

AppBus &AppBus::instance()
{
    static AppBus bus;
    return bus;
}
