// The projectile collision pass, which this build does not have yet.

#include "objects/behaviours/behaviours.h"

#include "files/files.h"

void Projectile_Collisions()
{
    QuitErrorf("%s is not available in this build", "Projectile_Collisions");
}
