/* Functions of every shape, for the tests that stop on each line that has
 * code: no locals and no arguments (their first line's code starts at the
 * entry), one-line bodies, recursion, loops, two calls on one line, two
 * statements on one line, an empty body. */
int g;
int count;

void bump(void)
{
    g = g + 1;
}

static int twice(int v) { return v + v; }

int square(int v)
{
    return v * v;
}

int fact(int n)
{
    if (n <= 1)
        return 1;
    return n * fact(n - 1);
}

int sum(int n)
{
    int i, s;
    s = 0;
    for (i = 0; i < n; i++)
        s = s + twice(i);
    return s;
}

void empty(void)
{
}

void again(void) { bump(); }

int main(void)
{
    int r;
    bump();
    r = twice(3) + square(2);
    r = r + fact(4);
    r = r + sum(3);
    empty(); again();
    while (count < 2) {
        bump();
        count++;
    }
    return r + g;
}
