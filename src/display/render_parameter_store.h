// The process-wide table of named render parameters (core/process_objects.cpp).
#pragma once

class RenderParameterStore {
public:
    virtual ~RenderParameterStore() = default;
};

extern RenderParameterStore g_RenderParameters;
