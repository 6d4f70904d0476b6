/*
 * Hands the command line to runConvertProgram and returns its result as the exit status.
 */
#include "cli/ConvertProgram.h"

int main(int argc, char** argv)
{
    return runConvertProgram(argc, argv);
}
