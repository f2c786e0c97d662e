"""The accessibility tree as a screen reader reads it, for the tests that
look at the real game over AT-SPI (pyatspi nodes)."""


def walk(node, deepest=12):
    """Every node under `node`, itself first, down to `deepest` levels: the
    game's tree is shallow, and a cycle or a runaway tree must not hang a test."""
    def down(node, depth):
        if node is None or depth > deepest:
            return
        yield node
        for i in range(node.childCount):
            yield from down(node.getChildAtIndex(i), depth + 1)
    yield from down(node, 0)
