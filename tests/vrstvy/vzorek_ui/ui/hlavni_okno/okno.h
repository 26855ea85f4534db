#pragma once
// A screen that uses a widget, as it may.
#include "ui/prvky/displej.h"
