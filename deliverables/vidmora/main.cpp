#include "app/DeliverableConstants.h"
#include "app/ProgramEntry.h"

int main(int argc, char** argv)
{
    return runProgram(vidmoraConstants(), argc, argv);
}
