// SHorizontalOrVerticalLayoutGroup.cpp: layout input and gliding placement of a row or a column.
#include "game/Layout/SLayout/SHorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/Layout.h"
#include "engine/Node.h"

namespace game {

namespace {

// Adds up the children's sizes into the group's layout input and later divides the group's real
// size among them. Along the stacking axis sizes add up with spacing between them; across it the
// largest child decides. CalcAlongAxis must run for an axis before SetChildrenAlongAxis, which
// reads the totals stored there, and both get child sizes from GetChildSizes so that they agree.
// The positions found go to the base class, which starts the glides.
float Axis(engine::Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(engine::Vec3 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Clamp that lets the lower bound win when the bounds cross.
float ClampFloat(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

// A child whose size is not controlled counts its present size as both minimum and preferred, so
// it neither shrinks nor grows. Forced expansion raises the flexible weight to at least 1 in
// either case: 0 becomes 1, while 2 stays 2.
void SHorizontalOrVerticalLayoutGroup::GetChildSizes(engine::Node* child, int axis,
                                                     bool controlSize, bool childForceExpand,
                                                     float& min, float& preferred,
                                                     float& flexible) const {
    if (!controlSize) {
        min = Axis(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = engine::LayoutUtility::GetMinSize(child, axis);
        preferred = engine::LayoutUtility::GetPreferredSize(child, axis);
        flexible = engine::LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

void SHorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding =
        static_cast<float>(axis == 0 ? padding()->horizontal() : padding()->vertical());
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
    const bool childForceExpandSize = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;

    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    // True when this axis runs across the stack: y for a row, x for a column.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (engine::Node* child : rectChildren_) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
        // Scaled sizes enter the totals because SetChildrenAlongAxis advances by scaled sizes as
        // well; the two must match for the children to fill the group.
        if (useScale) {
            const float s = Axis(child->localScale(), axis);
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        // With padding 20, spacing 10 and minimums of 50 and 70, the result is max(70, 90) = 90
        // across the stack and 20 + 60 + 80 - 10 = 140 along it.
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after the last child too. An empty group added none, so its totals
    // stay at the padding.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // Keeps preferred from falling below the minimum, so the range SetChildrenAlongAxis
    // interpolates over is never negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void SHorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Axis(node()->rect().size(), axis);
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
    const bool childForceExpandSize = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const float paddingSum =
        static_cast<float>(axis == 0 ? padding()->horizontal() : padding()->vertical());
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const int count = static_cast<int>(rectChildren_.size());
    // Reversing walks from the last child down, so that child gets the first position. With no
    // children it starts at -1, which inRange rejects.
    const int startIndex = reverseArrangement_ ? count - 1 : 0;
    const int step = reverseArrangement_ ? -1 : 1;
    auto inRange = [&](int i) { return reverseArrangement_ ? i >= 0 : i < count; };

    if (alongOtherAxis) {
        const float innerSize = size - paddingSum;
        for (int i = startIndex; inRange(i); i += step) {
            engine::Node* child = rectChildren_[static_cast<size_t>(i)];
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
            const float scaleFactor = useScale ? Axis(child->localScale(), axis) : 1.0f;
            // With 80 inside the padding, a minimum of 20 and a preferred size of 50, a child
            // takes 50, or all 80 when it is flexible. A minimum of 120 is kept and overflows.
            const float requiredSpace = ClampFloat(innerSize, min, flexible > 0 ? size : preferred);
            const float startOffset = GetStartOffset(axis, requiredSpace * scaleFactor);
            if (controlSize) {
                SetChildAlongAxisWithScale(child, axis, startOffset, requiredSpace, scaleFactor);
            } else {
                // The child keeps its own size and is aligned inside the room reserved for it: 60
                // in a room of 100, centred, moves by 20.
                const float offsetInCell =
                    (requiredSpace - Axis(child->sizeDelta(), axis)) * alignmentOnAxis;
                SetChildAlongAxisWithScale(child, axis, startOffset + offsetInCell, scaleFactor);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding()->left : padding()->top);
    float itemFlexibleMultiplier = 0;
    // The preferred total already includes padding and spacing, so this is truly spare room.
    // Without flexible children the stack moves as a block by the alignment; otherwise they take
    // the spare room, and 100 spare over a total weight of 2 adds 50 per unit.
    const float surplusSpace = size - GetTotalPreferredSize(axis);
    if (surplusSpace > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - paddingSum);
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplusSpace / GetTotalFlexibleSize(axis);
    }
    // Places the group between its minimum and preferred totals: size 150 between 100 and 200
    // gives 0.5, and each child takes the same fraction of its own range. Below the minimum it
    // clamps to 0 and the children overflow. Equal totals are skipped to avoid dividing by zero.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = engine::Clamp01((size - GetTotalMinSize(axis)) /
                                     (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (int i = startIndex; inRange(i); i += step) {
        engine::Node* child = rectChildren_[static_cast<size_t>(i)];
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
        const float scaleFactor = useScale ? Axis(child->localScale(), axis) : 1.0f;
        float childSize = engine::Lerp(min, preferred, minMaxLerp);
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scaleFactor);
        } else {
            const float offsetInCell =
                (childSize - Axis(child->sizeDelta(), axis)) * alignmentOnAxis;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scaleFactor);
        }
        // The child's size is passed on unscaled, but the next one starts after the room it takes
        // up when scaled.
        pos += childSize * scaleFactor + spacing_;
    }
}

}  // namespace game
