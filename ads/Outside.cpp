/*
 * Holds the single set of service pointers, null until the program fills them.
 */
#include "ads/Outside.hpp"

OutsideServices& outside() {
    static OutsideServices services;
    return services;
}
