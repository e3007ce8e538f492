#include "shell/application.h"

int main(int argc, char **argv)
{
    return aurvane::runApplication(argc, argv);
}
