#pragma once
// The declarative screen layer in one include: state and observable objects, nodes and their
// modifiers, the node kinds, wrapped controllers and the hosting controller.

#include "Platform/ui/declarative/Binding.hpp"
#include "Platform/ui/declarative/ChangeAnimation.hpp"
#include "Platform/ui/declarative/Colors.hpp"
#include "Platform/ui/declarative/Containers.hpp"
#include "Platform/ui/declarative/ControllerWrapper.hpp"
#include "Platform/ui/declarative/Controls.hpp"
#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/HostingController.hpp"
#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/ObservableObject.hpp"
#include "Platform/ui/declarative/ObservedObject.hpp"
#include "Platform/ui/declarative/Picture.hpp"
#include "Platform/ui/declarative/Published.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Platform/ui/declarative/State.hpp"
#include "Platform/ui/declarative/StateObject.hpp"
#include "Platform/ui/declarative/Text.hpp"
