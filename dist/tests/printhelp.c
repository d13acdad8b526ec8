/* A program whose --help prints the text of the environment variable HELP_TEXT and ends with 0,
 * for the checks of what a program's documents say of it. */
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    const char *text = getenv("HELP_TEXT");
    fputs(text ? text : "", stdout);
    return 0;
}
