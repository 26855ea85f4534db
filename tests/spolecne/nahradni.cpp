#include "nahradni.h"
