import QtQuick 2.12

// Loads the text and icon fonts that every view names by family. The loaders
// are written out, not made by an Instantiator: those make their objects only
// once the whole window is built, when its texts have been laid out in a
// fallback font already.
Item {
    id: root

    FontLoader {
        source: "qrc:/font/Roboto/Roboto-Regular.ttf"
        onStatusChanged: console.log("font", name, status)
    }
    FontLoader {
        source: "qrc:/font/Roboto/Roboto-Bold.ttf"
        onStatusChanged: console.log("font", name, status)
    }
    FontLoader {
        source: "qrc:/font/Roboto/Roboto-Light.ttf"
        onStatusChanged: console.log("font", name, status)
    }
    FontLoader {
        source: "qrc:/font/Roboto/Roboto-Black.ttf"
        onStatusChanged: console.log("font", name, status)
    }
    FontLoader {
        source: "qrc:/font/fontello/font/vkfont.ttf"
        onStatusChanged: console.log("font", name, status)
    }
}
