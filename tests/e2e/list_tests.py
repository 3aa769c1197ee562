"""Prints the test ids (Class.method) of an end-to-end script, one per line, without importing it
(the build configures on machines without pyte too).

Usage: python3 list_tests.py SCRIPT.py
"""
import ast
import sys


def test_ids(path):
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}

    def is_test_case(node, seen=()):
        for base in node.bases:
            name = base.attr if isinstance(base, ast.Attribute) else getattr(base, "id", "")
            if name == "TestCase":
                return True
            if name in classes and name not in seen and is_test_case(classes[name], seen + (name,)):
                return True
        return False

    def methods(node, seen=()):
        names = [item.name for item in node.body
                 if isinstance(item, ast.FunctionDef) and item.name.startswith("test")]
        for base in node.bases:
            name = getattr(base, "id", "")
            if name in classes and name not in seen:
                names += [m for m in methods(classes[name], seen + (name,)) if m not in names]
        return names

    for node in classes.values():
        if is_test_case(node):
            for method in methods(node):
                yield "%s.%s" % (node.name, method)


if __name__ == "__main__":
    for test_id in test_ids(sys.argv[1]):
        print(test_id)
