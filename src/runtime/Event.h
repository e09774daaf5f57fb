#pragma once

#include "runtime/Geometry.h"

namespace rt {

class DisplayObject;

enum class EventType { Click, Press, Release, Move, Enter, Leave, Tick };

struct Event {
  EventType type = EventType::Click;
  DisplayObject* target = nullptr;         // innermost element under the pointer
  DisplayObject* currentTarget = nullptr;  // the element the handler was attached to
  Point stagePosition;                     // pointer, in stage coordinates
};

}  // namespace rt
