/*
 * Hands out the one ShellSeams object, created on its first use.
 */
#include "shell/ShellSeams.h"

ShellSeams& Seams()
{
    static ShellSeams seams;
    return seams;
}
