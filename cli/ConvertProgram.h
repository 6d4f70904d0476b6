#pragma once

// The command mora-convert: reads its arguments, converts the files they name and
// returns the exit status (0 converted, 1 a file failed, 2 a usage error, 130 stopped).
int runConvertProgram(int argc, char** argv);
