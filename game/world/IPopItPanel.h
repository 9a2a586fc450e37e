#pragma once
#include <memory>

class IPopItGroup;

// What the world needs of a pop-it panel (PopItPanelController): the template and group ids,
// its start-up once every tile exists, the link to emerged panels around it, and a new group of
// its kind when its group does not exist yet.
class IPopItPanel {
public:
    virtual ~IPopItPanel() = default;
    virtual int PopItId() const = 0;
    virtual int GroupId() const = 0;
    virtual void Initialize() = 0;
    virtual void AddAdjacentPanel(IPopItPanel& panel) = 0;
    virtual std::unique_ptr<IPopItGroup> CreateGroup() const = 0;
};

// What the world needs of a pop-it group (PopItGroup): collecting its panels as they are placed
// and as their land opens.
class IPopItGroup {
public:
    virtual ~IPopItGroup() = default;
    virtual int Id() const = 0;
    virtual void AddPopIt(IPopItPanel& panel) = 0;
    virtual void OnPopItActivated(IPopItPanel& panel) = 0;
};
