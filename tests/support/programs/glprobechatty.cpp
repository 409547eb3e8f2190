// An OpenGL probe that writes without end: a line far longer than any
// renderer's name, as fast as it is read, and never exits.

#include <unistd.h>

int main()
{
    char block[65536];
    for (char& c : block)
        c = 'x';
    while (true) {
        if (::write(STDOUT_FILENO, block, sizeof block) < 0)
            return 1;
    }
}
