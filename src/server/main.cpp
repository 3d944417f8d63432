/*
 * Builds to a program that exits at once with status 0.
 */
#include "server/board_api.h"
int main() { return 0; }
