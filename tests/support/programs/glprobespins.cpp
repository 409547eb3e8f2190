// An OpenGL probe whose driver hangs in a loop: it never answers and never ends,
// keeping a processor busy while it runs.

int main()
{
    volatile unsigned long spins = 0;
    while (true)
        spins = spins + 1;
}
