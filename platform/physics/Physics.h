#pragma once

// Everything the physics layer offers, in one include.
#include "CharacterController.h"
#include "Collider.h"
#include "PhysicsWorld.h"
#include "Rigidbody.h"
