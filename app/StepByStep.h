#pragma once

#include <exception>

// Runs one step of a step-by-step procedure: a step that fails is skipped and the
// procedure goes on with the next one. Only steps that can really fail go through here.
template <typename Step>
void skipOnFailure(Step step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}
