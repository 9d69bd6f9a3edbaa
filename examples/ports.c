/* ports.c: a program for the debugger's I/O-register viewer. It makes
 * port C's pins outputs, then walks a light along port B and counts the
 * rounds on port C. Stopped anywhere (a breakpoint, a step), "View I/O
 * Registers" lists the description files of this folder, and the viewer
 * of "68HC11 Parallel I/O Ports A-E" shows the ports as the program left
 * them. */
#define REGISTER(offset) (*(volatile unsigned char *)(0x1000 + (offset)))
#define PORTC REGISTER(0x03)
#define PORTB REGISTER(0x04)
#define DDRC REGISTER(0x07)

int main(void)
{
    unsigned char light = 1;
    unsigned int round;

    DDRC = 0xFF;
    for (round = 1; round <= 8; round++) {
        PORTB = light;
        PORTC = (unsigned char)round;
        light = (unsigned char)(light << 1);
    }
    return 0;
}
