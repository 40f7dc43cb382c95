#pragma once

// Scope guard over a pointer variable: when the guard ends it deletes whatever the
// variable points to at that moment and nulls the variable, so every return path of
// a long function frees what it took. A variable that was handed on and nulled
// before the guard ends is left alone.
template <typename T>
class VyxAutoFree
{
public:
    explicit VyxAutoFree(T **variable, bool isArray = false)
        : m_variable(variable), m_isArray(isArray)
    {
    }

    virtual ~VyxAutoFree()
    {
        if (m_variable == nullptr || *m_variable == nullptr)
            return;
        if (m_isArray)
            delete[] *m_variable;
        else
            delete *m_variable;
        *m_variable = nullptr;
    }

    VyxAutoFree(const VyxAutoFree &) = delete;
    VyxAutoFree &operator=(const VyxAutoFree &) = delete;
    VyxAutoFree(VyxAutoFree &&) = delete;
    VyxAutoFree &operator=(VyxAutoFree &&) = delete;

private:
    T **m_variable;
    bool m_isArray;
};
