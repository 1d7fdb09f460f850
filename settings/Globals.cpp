/*
 * The two shared values start as an empty path and false.
 */
#include "Globals.h"

QString gSettingsFile;
bool gIsMilitary = false;
