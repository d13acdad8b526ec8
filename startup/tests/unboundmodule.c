/* A module of a program whose entry point needs a function that no library gives. */
void vxFunctionNobodyDefines(void);

void *vxModuleEntry(void)
{
    vxFunctionNobodyDefines();
    return 0;
}
