/*
 * Hands control back to the root's timeline when this clip reaches frame 340.
 */
#include "app/Intro_2.h"

#include "app/Main.h"

Intro_2::Intro_2(const rt::ClipInit& init) : Clip(init) {
  addFrameScript(340, [] { Main::getInstance().play(); });
}
