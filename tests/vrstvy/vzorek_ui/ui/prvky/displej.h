#pragma once
// A widget that reaches up into a screen: the floors check of ui/ must refuse it.
#include "ui/hlavni_okno/okno.h"
