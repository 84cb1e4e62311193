// Drawing code without a main function: it compiles, but is no program.
#include <orvandel/draw/draw.h>

void display() { fillRectangle(-1, 1, 1, -1, makeColor(0, 0, 1)); }
