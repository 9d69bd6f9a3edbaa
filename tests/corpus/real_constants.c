/* Real constants are the nearest value of their type to the digits
 * written: the ends of the double and float ranges, halfway cases that
 * round to the even neighbour, digits just beside a halfway point, long
 * digit strings, and a float constant that rounding through a double
 * would get wrong; in code and as initial values of static data. */
#include "harness.h"

f64 doubles[] = {1.7976931348623157e308,
                 -1.7976931348623157e308,
                 1.7976931348623158e308,
                 2.2250738585072014e-308,
                 1e308,
                 1e-307,
                 1e23,
                 0.1,
                 9007199254740993.0,
                 9007199254740995.0,
                 9007199254740993.0000000001,
                 123456789012345678901234567890.0,
                 0.000000000000000000000000000000000000000000001e300,
                 3.14159265358979323846264338327950288419716939937510582097494459230781640628620899};

f32 floats[] = {3.40282347e38f,
                3.4028235e38f,
                1.17549435e-38f,
                16777217.0f,
                16777219.0f,
                0.1f,
                1.00000017881393432617187499f,
                3.40282347e38};

void in_code(void)
{
    f64 d;
    f32 f;
    d = 1.7976931348623157e308;
    report_f64(d);
    d = 2.2250738585072014e-308;
    report_f64(d);
    d = 1e308;
    report_f64(d);
    d = 2.2250738585072012e-308;
    report_f64(d);
    d = 5e-300 * 1e-7;
    report_f64(d);
    f = 3.40282347e38f;
    report_f32(f);
    f = 1.00000017881393432617187499f;
    report_f32(f);
    f = 3.4028235e38;
    report_f32(f);
}

int main(void)
{
    u16 i;
    for (i = 0; i < sizeof doubles / sizeof doubles[0]; i++)
        report_f64(doubles[i]);
    for (i = 0; i < sizeof floats / sizeof floats[0]; i++)
        report_f32(floats[i]);
    in_code();
    VY_END();
}
