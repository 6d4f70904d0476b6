// Started by the program-start tests: records its arguments, one a line after their
// count, in "started.txt" in its working folder. The file is written under another name
// and renamed, so that a test waiting for it never reads half of it.
#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    {
        std::ofstream out("started.part", std::ios::binary);
        out << argc - 1 << '\n';
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    return std::rename("started.part", "started.txt") == 0 ? 0 : 1;
}
