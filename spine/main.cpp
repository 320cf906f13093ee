// zu-sirel: the demo's entry point.
#include "spine/demo.h"

int main(int argc, char** argv) { return spine::run(argc, argv); }
