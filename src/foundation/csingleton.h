#pragma once

// Process-wide instance created on first use and destroyed after main returns.
template <typename T> class CSingleton
{
public:
    static T& Instance()
    {
        static T instance;
        return instance;
    }

    CSingleton() = delete;
};
