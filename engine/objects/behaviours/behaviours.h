// The built-in object behaviours that reach the players and the interpreter: what the rest of the
// engine may use.
#pragma once

// The projectile collision pass of the current object: not built yet. It stops the program with
// "Projectile_Collisions is not available in this build".
void Projectile_Collisions();
