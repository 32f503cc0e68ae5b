#pragma once

// Paint devices whose painting can be let go of half-done, for memory that runs out while they
// are painted or written. Ending the painter then would end the engine, which writes the rest of
// the document and asks for memory again; from the painter's destructor, where nothing may throw,
// that ends the process.

#include <QPaintEngine>
#include <QPainter>

namespace korvena {

template <class Device> class Droppable : public Device {
public:
    using Device::Device;

    // Stops the engine, ends the painter without it and leaves the device unpainted. What the
    // engine kept is the device's to drop.
    void Drop(QPainter &painter) noexcept {
        if (!painter.isActive())
            return;
        this->paintEngine()->setActive(false);
        painter.end();
        this->painters = 0;
    }
};

} // namespace korvena
